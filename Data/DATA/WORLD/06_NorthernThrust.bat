// The northern third of the front: an Axis thrust from Marlinne toward Hohenbruck.
{
    .NAME		 "Northern Thrust"
    .AUTHOR		 "Quenvar"
    .SIZE		 2
    .ONLINE		 TRUE
    .INTRO_TEXT		 "16 December 1944. In the north the Axis aims at Hohenbruck, the city that guards the roads to the Allied rear. Two American divisions hold the hills west of Marlinne. Keep Hohenbruck and Gisavelle for a week; the skies are expected to clear by the 23rd."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/16 - 05:00"
    .END_GAME_DATE		 "1944/12/23 - 05:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 60.000000
    .OBJETIVE_POINTS_OFFENSIVE		 250.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -250.000000
    .TIMEOUTS		 3
    .MAXGARRISONS_ALLIES		 3
    .MAXGARRISONS_AXIS		 3
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 (   0.0 266000.0 )
        .SIZE		 ( 400000.0 134000.0 )
    }
    
    .GOALS
    (
        ANNIHILATION
        SURRENDER
        POINTS
    )
    
    .CITY_VALUE_POINTS
    (
        // NAME     -     GAME - TACTIC - SUPPLY     -     FACTION
        "Hohenbruck"		 60 30 30 Allies
        "Marlinne"		 80 40 30 Axis
        "Durnholt"		 60 30 30 Axis
        "Eschwald"		 40 20 20 Axis
        "Gisavelle"		 30 20 10 Allies
        "Pellemont"		 30 20 10 Allies
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Hohenbruck"
            .PRODUCTION		 12000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Marlinne"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 36
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 9
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 9000
        }
        .Axis
        {
            .NUM_FIGHTERS		 24
            .NUM_BOMBERS		 12
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 96
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            (   0.0 266000.0 )
            ( 190000.0 266000.0 )
            ( 190000.0 400000.0 )
            (   0.0 400000.0 )
        )
        .Axis
        (
            ( 210000.0 266000.0 )
            ( 400000.0 266000.0 )
            ( 400000.0 400000.0 )
            ( 210000.0 400000.0 )
        )
        .Neutral
        (
            (   0.0   0.0 )
            (   1.0   0.0 )
            (   1.0   1.0 )
            (   0.0   1.0 )
        )
    }
    
    .DEPLOY_FRONTIER
    (
        (
            ( 196000.0 266000.0 )
            ( 202000.0 312900.0 )
            ( 197000.0 359800.0 )
            ( 200000.0 400000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 228000.0 330000.0 )
            .POS_END		 ( 50000.0 325000.0 )
            .FACTION		 Axis
        }
    )
    
    .STATS
    (
        "660th Infantry Regiment"
        "662nd Infantry Regiment"
        "Panzer Regiment Birkenhalde"
        "Grenadier Regiment Eschwald"
    )
    
    .CITY_COUNTRIES
    (
        "Hohenbruck" USA
        "Marlinne" GER
        "Durnholt" GER
        "Eschwald" GER
        "Gisavelle" USA
        "Pellemont" USA
    )
    
    .ARMIES
    (
        {
            .NAME		 "134th Infantry Division"
            .SHORT		 "134 ID"
            .OFFICER		 "Major General Harold Harlowe"
            .UNIT		 "Division_USA"
            .POS		 ( 167871.1 327832.0 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "660th Infantry Regiment"
                    .SHORT		 "660 IR"
                    .OFFICER		 "Colonel Arlen Caldmore"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 167871.1 337793.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 660th Infantry Regiment"
                            .SHORT		 "1/660IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 337207.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 660th Infantry Regiment"
                            .SHORT		 "2/660IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 338964.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 660th Infantry Regiment"
                            .SHORT		 "3/660IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 168261.7 338183.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 660th Infantry Regiment"
                            .SHORT		 "4/660IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 170605.5 347753.9 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "661st Infantry Regiment"
                    .SHORT		 "661 IR"
                    .OFFICER		 "Colonel Dwight Dorsey-Vane"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 168847.7 320996.1 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 661st Infantry Regiment"
                            .SHORT		 "1/661IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 319238.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 661st Infantry Regiment"
                            .SHORT		 "2/661IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 320996.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 661st Infantry Regiment"
                            .SHORT		 "3/661IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 170019.5 322753.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 661st Infantry Regiment"
                            .SHORT		 "4/661IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 167871.1 320996.1 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "135th Infantry Division"
            .SHORT		 "135 ID"
            .OFFICER		 "Major General Orville Larkhill"
            .UNIT		 "Division_USA"
            .POS		 ( 163769.5 293261.7 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "662nd Infantry Regiment"
                    .SHORT		 "662 IR"
                    .OFFICER		 "Colonel Raymond Corliss"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 165918.0 308105.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 662nd Infantry Regiment"
                            .SHORT		 "1/662IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 164941.4 304394.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 662nd Infantry Regiment"
                            .SHORT		 "2/662IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 164941.4 305957.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 662nd Infantry Regiment"
                            .SHORT		 "3/662IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 165332.0 308496.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 662nd Infantry Regiment"
                            .SHORT		 "4/662IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 165722.7 309277.3 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "663rd Infantry Regiment"
                    .SHORT		 "663 IR"
                    .OFFICER		 "Colonel Arlen Oakley"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 163769.5 287988.3 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 663rd Infantry Regiment"
                            .SHORT		 "1/663IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 164941.4 286230.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 663rd Infantry Regiment"
                            .SHORT		 "2/663IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 164941.4 287988.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 663rd Infantry Regiment"
                            .SHORT		 "3/663IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 164941.4 289746.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 663rd Infantry Regiment"
                            .SHORT		 "4/663IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 162402.3 287988.3 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Quievrelle"
            .SHORT		 "PzD Quie"
            .OFFICER		 "Generalmajor Baldur Eisenhardt"
            .UNIT		 "Division_GER"
            .POS		 ( 230371.1 341503.9 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Birkenhalde"
                    .SHORT		 "PzR Birk"
                    .OFFICER		 "Oberst Konrad Steinwall"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 231933.6 356152.3 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Birkenhalde"
                            .SHORT		 "I/PzRBirk"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 230566.4 356738.3 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 185000.0 350000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Birkenhalde"
                            .SHORT		 "II/PzRBirk"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228808.6 352832.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Birkenhalde"
                            .SHORT		 "III/PzRBirk"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 229003.9 352246.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Birkenhalde"
                            .SHORT		 "IV/PzRBirk"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 233886.7 355566.4 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Felsenried"
                    .SHORT		 "PzR Fels"
                    .OFFICER		 "Oberst Egon Wendhausen"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 231152.3 336035.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Felsenried"
                            .SHORT		 "I/PzRFels"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 229980.5 338574.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Felsenried"
                            .SHORT		 "II/PzRFels"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 229980.5 336816.4 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Felsenried"
                            .SHORT		 "III/PzRFels"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 229980.5 335058.6 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Felsenried"
                            .SHORT		 "IV/PzRFels"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 229980.5 333496.1 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Birkenhalde"
            .SHORT		 "GD Birk"
            .OFFICER		 "Generalmajor Eberhard Quast"
            .UNIT		 "Division_GER"
            .POS		 ( 236035.2 300097.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Eschwald"
                    .SHORT		 "GR Esch"
                    .OFFICER		 "Oberst Gernot Wendhausen"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233105.5 309082.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Eschwald"
                            .SHORT		 "I/GREsch"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 310644.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Eschwald"
                            .SHORT		 "II/GREsch"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 309082.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Eschwald"
                            .SHORT		 "III/GREsch"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 231933.6 307324.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Eschwald"
                            .SHORT		 "IV/GREsch"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234668.0 309082.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Durnholt"
                    .SHORT		 "GR Durn"
                    .OFFICER		 "Oberst Hartwig Talheim"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233105.5 290918.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Durnholt"
                            .SHORT		 "I/GRDurn"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 292675.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Durnholt"
                            .SHORT		 "II/GRDurn"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 231933.6 290918.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Durnholt"
                            .SHORT		 "III/GRDurn"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 231933.6 289355.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Durnholt"
                            .SHORT		 "IV/GRDurn"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234668.0 290918.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/19 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "27th Armored Division"
            .SHORT		 "27 AD"
            .OFFICER		 "Major General Chester Kimbrough"
            .UNIT		 "Division_USA"
            .POS		 ( 54394.5 328418.0 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Combat Command A, 27 AD"
                    .SHORT		 "CCA"
                    .OFFICER		 "Colonel Russell Caldmore"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 55371.1 343457.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command A, 27 AD"
                            .SHORT		 "1/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 55371.1 342871.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Tank Battalion, Combat Command A, 27 AD"
                            .SHORT		 "2/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 55957.0 343457.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armored Infantry Battalion, Combat Command A, 27 AD"
                            .SHORT		 "3/CCA"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 56738.3 344043.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armored Field Artillery Battalion, Combat Command A, 27 AD"
                            .SHORT		 "4/CCA"
                            .UNIT		 "Batallion_MotoArtillery_USA"
                            .POS		 ( 54785.2 342871.1 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Combat Command B, 27 AD"
                    .SHORT		 "CCB"
                    .OFFICER		 "Colonel Orville Halvorsen"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 58105.5 320019.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command B, 27 AD"
                            .SHORT		 "1/CCB"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60058.6 318847.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armored Infantry Battalion, Combat Command B, 27 AD"
                            .SHORT		 "2/CCB"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 59863.3 319433.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Cavalry Reconnaissance Squadron, Combat Command B, 27 AD"
                            .SHORT		 "3/CCB"
                            .UNIT		 "Batallion_LightTank_USA"
                            .POS		 ( 58691.4 319824.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Tank Destroyer Battalion, Combat Command B, 27 AD"
                            .SHORT		 "4/CCB"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 57128.9 320410.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
    )
}
