// Estrelmont encircled: an American regiment holds the town while an armoured column fights
// its way in from the west.
{
    .NAME		 "The Salient"
    .AUTHOR		 "Quenvar"
    .SIZE		 1
    .ONLINE		 TRUE
    .INTRO_TEXT		 "19 December 1944. Estrelmont is cut off. Its American garrison holds the crossroads with what it has, and an Axis division stands between the town and the Allied line. An armoured column sets out from the west at noon: break through to Estrelmont before its defenders run out of ammunition."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/19 - 08:00"
    .END_GAME_DATE		 "1944/12/21 - 18:00"
    .OFFENSIVE_FACTION		 Allies
    .OBJETIVE_POINTS		 30.000000
    .OBJETIVE_POINTS_OFFENSIVE		 120.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -120.000000
    .TIMEOUTS		 2
    .MAXGARRISONS_ALLIES		 1
    .MAXGARRISONS_AXIS		 2
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 ( 140000.0 215000.0 )
        .SIZE		 ( 60000.0 50000.0 )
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
        "Estrelmont"		 60 30 20 Allies
        "Talvenne"		 20 10 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Talvenne"
            .PRODUCTION		 6000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 18
            .NUM_BOMBERS		 9
            .NUM_TRANSPORTERS		 18
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 72
            .SUPPLIES_CAPACITY		 18000
        }
        .Axis
        {
            .NUM_FIGHTERS		 12
            .NUM_BOMBERS		 6
            .NUM_TRANSPORTERS		 0
            .NUM_PARATROOPERS		 0
            .BOMBS_CAPACITY		 48
            .SUPPLIES_CAPACITY		 0
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            ( 169000.0 231000.0 )
            ( 183000.0 231000.0 )
            ( 183000.0 246000.0 )
            ( 169000.0 246000.0 )
        )
        .Axis
        (
            ( 150000.0 215000.0 )
            ( 164000.0 215000.0 )
            ( 164000.0 265000.0 )
            ( 150000.0 265000.0 )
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
            ( 166500.0 215000.0 )
            ( 166500.0 265000.0 )
        )
        (
            ( 148000.0 215000.0 )
            ( 148000.0 265000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 144000.0 240000.0 )
            .POS_END		 ( 175000.0 238500.0 )
            .FACTION		 Allies
        }
    )
    
    .STATS
    (
        "710th Infantry Regiment"
        "Grenadier Regiment Hallenbrecht"
    )
    
    .CITY_COUNTRIES
    (
        "Estrelmont" USA
        "Talvenne" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "710th Infantry Regiment"
            .SHORT		 "710 IR"
            .OFFICER		 "Colonel Merrill Gilmartin"
            .UNIT		 "Regiment_USA"
            .POS		 ( 174707.0 238574.2 )
            .ANGLE		 0.000000
            .DEPLOYMENT		 DEFENSE
            .CHILDS
            (
                {
                    .NAME		 "1st Infantry Battalion, 710th Infantry Regiment"
                    .SHORT		 "1/710IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 176074.2 236816.4 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "2nd Infantry Battalion, 710th Infantry Regiment"
                    .SHORT		 "2/710IR"
                    .UNIT		 "Batallion_Infantry_USA"
                    .POS		 ( 176074.2 238574.2 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "3rd Tank Destroyer Battalion, 710th Infantry Regiment"
                    .SHORT		 "3/710IR"
                    .UNIT		 "Batallion_Support_USA"
                    .POS		 ( 176074.2 240136.7 )
                    .ANGLE		 0.000000
                }
                {
                    .NAME		 "4th Field Artillery Battalion, 710th Infantry Regiment"
                    .SHORT		 "4/710IR"
                    .UNIT		 "Batallion_Artillery_USA"
                    .POS		 ( 173339.8 238574.2 )
                    .ANGLE		 0.000000
                }
            )
        }
        {
            .NAME		 "Grenadier Division Eschwald"
            .SHORT		 "GD Esch"
            .OFFICER		 "Generalmajor Egon Talheim"
            .UNIT		 "Division_GER"
            .POS		 ( 153418.0 237207.0 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Hallenbrecht"
                    .SHORT		 "GR Hall"
                    .OFFICER		 "Oberst Dietmar Ruehlmann"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 156738.3 245019.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Hallenbrecht"
                            .SHORT		 "I/GRHall"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 157910.2 243261.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Hallenbrecht"
                            .SHORT		 "II/GRHall"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 157910.2 245019.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Hallenbrecht"
                            .SHORT		 "III/GRHall"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 157910.2 246777.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Hallenbrecht"
                            .SHORT		 "IV/GRHall"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 155371.1 245019.5 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Zellmarten"
                    .SHORT		 "PzR Zell"
                    .OFFICER		 "Oberst Siegbert Moosberger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 156738.3 228027.3 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Zellmarten"
                            .SHORT		 "I/PzRZell"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 157910.2 225488.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Zellmarten"
                            .SHORT		 "II/PzRZell"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 157910.2 227246.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "III Panzer Battalion Zellmarten"
                            .SHORT		 "III/PzRZell"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 157910.2 228808.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "IV Pioneer Battalion Zellmarten"
                            .SHORT		 "IV/PzRZell"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 157910.2 230566.4 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
    )
    
    .REINFORCEMENTS
    (
        {
            .REINFORCEMENT_TIME		 "1944/12/19 - 12:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "32nd Armored Division"
            .SHORT		 "32 AD"
            .OFFICER		 "Major General Raymond Caldmore"
            .UNIT		 "Division_USA"
            .POS		 ( 141113.3 237402.3 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Combat Command A, 32 AD"
                    .SHORT		 "CCA"
                    .OFFICER		 "Colonel Lloyd Rensford"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 141503.9 243847.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command A, 32 AD"
                            .SHORT		 "1/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 143652.3 242480.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Tank Battalion, Combat Command A, 32 AD"
                            .SHORT		 "2/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 142480.5 242871.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armored Infantry Battalion, Combat Command A, 32 AD"
                            .SHORT		 "3/CCA"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 146582.0 245410.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armored Field Artillery Battalion, Combat Command A, 32 AD"
                            .SHORT		 "4/CCA"
                            .UNIT		 "Batallion_MotoArtillery_USA"
                            .POS		 ( 141113.3 244824.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Combat Command B, 32 AD"
                    .SHORT		 "CCB"
                    .OFFICER		 "Colonel Merrill Whitcombe"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 142871.1 229980.5 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command B, 32 AD"
                            .SHORT		 "1/CCB"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 144043.0 227441.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armored Infantry Battalion, Combat Command B, 32 AD"
                            .SHORT		 "2/CCB"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 144043.0 229199.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Infantry Battalion, Combat Command B, 32 AD"
                            .SHORT		 "3/CCB"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 144043.0 230761.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Tank Destroyer Battalion, Combat Command B, 32 AD"
                            .SHORT		 "4/CCB"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 144043.0 232519.5 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
    )
}
