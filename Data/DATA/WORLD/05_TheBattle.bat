// The whole campaign on the whole map: four weeks of winter from the first Axis barrage
// to the turn of the tide, every city, river and airfield in play.
{
    .NAME		 "The Battle"
    .AUTHOR		 "Quenvar"
    .SIZE		 4
    .ONLINE		 TRUE
    .INTRO_TEXT		 "16 December 1944, 05:00. Along the whole front between the Morvelle and the Lisonne, Axis guns open fire. Five divisions are to break through to Kaltenmarch and Hohenbruck and roll the Allied line back to the west before the weather clears. Four weeks decide the winter: hold the cities, bring up the reserves, and strike back when the skies open."
    .ROADS_FILE		 "Roads.DAT"
    
    .TIME_START		 "1944/12/16 - 05:00"
    .END_GAME_DATE		 "1945/01/13 - 05:00"
    .OFFENSIVE_FACTION		 Axis
    .OBJETIVE_POINTS		 100.000000
    .OBJETIVE_POINTS_OFFENSIVE		 400.000000
    .OBJETIVE_POINTS_DEFENSIVE		 -400.000000
    .TIMEOUTS		 4
    .MAXGARRISONS_ALLIES		 6
    .MAXGARRISONS_AXIS		 6
    .ADD_BRIDGE_GUARDIANS		 TRUE
    
    .PLAYING_AREA
    {
        .POS		 (   0.0   0.0 )
        .SIZE		 ( 400000.0 400000.0 )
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
        "Kaltenmarch"		 80 40 30 Allies
        "Breville"		 60 30 30 Allies
        "Graufelden"		 60 30 30 Allies
        "Marlinne"		 80 40 30 Axis
        "Valmont"		 80 40 30 Axis
        "Lorvienne"		 60 30 30 Axis
        "Durnholt"		 60 30 30 Axis
        "Eschwald"		 40 20 20 Axis
        "Saint-Orvain"		 40 20 20 Axis
        "Kestelbach"		 40 20 20 Allies
        "Estrelmont"		 30 20 10 Allies
        "Ebersmoor"		 30 20 10 Allies
        "Rothmarsch"		 30 20 10 Axis
        "Hallenbrecht"		 30 20 10 Axis
        "Fontclaire"		 30 20 10 Axis
    )
    
    .BASE_CITIES
    (
        {
            .NAME		 "Hohenbruck"
            .PRODUCTION		 12000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Kaltenmarch"
            .PRODUCTION		 10000
            .COUNTRY		 USA
        }
        {
            .NAME		 "Breville"
            .PRODUCTION		 12000
            .COUNTRY		 GB
        }
        {
            .NAME		 "Marlinne"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
        {
            .NAME		 "Lorvienne"
            .PRODUCTION		 10000
            .COUNTRY		 GER
        }
        {
            .NAME		 "Valmont"
            .PRODUCTION		 12000
            .COUNTRY		 GER
        }
    )
    
    .AIRFIELD_DATA
    {
        .Allies
        {
            .NUM_FIGHTERS		 54
            .NUM_BOMBERS		 36
            .NUM_TRANSPORTERS		 18
            .NUM_PARATROOPERS		 2
            .BOMBS_CAPACITY		 288
            .SUPPLIES_CAPACITY		 18000
        }
        .Axis
        {
            .NUM_FIGHTERS		 30
            .NUM_BOMBERS		 18
            .NUM_TRANSPORTERS		 12
            .NUM_PARATROOPERS		 1
            .BOMBS_CAPACITY		 144
            .SUPPLIES_CAPACITY		 12000
        }
    }
    
    .DEPLOY_ZONES
    {
        .Allies
        (
            (   0.0   0.0 )
            ( 190000.0   0.0 )
            ( 190000.0 400000.0 )
            (   0.0 400000.0 )
        )
        .Axis
        (
            ( 210000.0   0.0 )
            ( 400000.0   0.0 )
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
            ( 196000.0   0.0 )
            ( 202000.0 140000.0 )
            ( 197000.0 280000.0 )
            ( 200000.0 400000.0 )
        )
    )
    
    .OBJECTIVE_LINES
    (
        {
            .POS_START		 ( 230000.0 250000.0 )
            .POS_END		 ( 135000.0 205000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 228000.0 330000.0 )
            .POS_END		 ( 50000.0 325000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 225000.0 90000.0 )
            .POS_END		 ( 75000.0 115000.0 )
            .FACTION		 Axis
        }
        {
            .POS_START		 ( 170000.0 140000.0 )
            .POS_END		 ( 262000.0 120000.0 )
            .FACTION		 Allies
        }
    )
    
    .STATS
    (
        "650th Infantry Regiment"
        "652nd Infantry Regiment"
        "Holdenshire Regiment"
        "Marsden Borderers"
        "Panzer Regiment Ysembrecht"
        "Grenadier Regiment Kaltenmarch"
        "Grenadier Regiment Quievrelle"
        "Panzer Regiment Felsenried"
        "Panzer Regiment Durnholt"
    )
    
    .CITY_COUNTRIES
    (
        "Hohenbruck" USA
        "Kaltenmarch" USA
        "Breville" GB
        "Graufelden" GB
        "Marlinne" GER
        "Valmont" GER
        "Lorvienne" GER
        "Durnholt" GER
        "Eschwald" GER
        "Saint-Orvain" GER
        "Kestelbach" USA
        "Estrelmont" USA
        "Ebersmoor" GB
        "Rothmarsch" GER
        "Hallenbrecht" GER
        "Fontclaire" GER
    )
    
    .ARMIES
    (
        {
            .NAME		 "130th Infantry Division"
            .SHORT		 "130 ID"
            .OFFICER		 "Major General Homer Harlowe"
            .UNIT		 "Division_USA"
            .POS		 ( 165918.0 320019.5 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "650th Infantry Regiment"
                    .SHORT		 "650 IR"
                    .OFFICER		 "Colonel Clayton Dorsey-Vane"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 167480.5 327441.4 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 650th Infantry Regiment"
                            .SHORT		 "1/650IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 327246.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 650th Infantry Regiment"
                            .SHORT		 "2/650IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 329003.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 650th Infantry Regiment"
                            .SHORT		 "3/650IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 167871.1 327832.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 650th Infantry Regiment"
                            .SHORT		 "4/650IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 165332.0 325293.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "651st Infantry Regiment"
                    .SHORT		 "651 IR"
                    .OFFICER		 "Colonel Orville Bramwell"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 168847.7 311035.2 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 651st Infantry Regiment"
                            .SHORT		 "1/651IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 309277.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 651st Infantry Regiment"
                            .SHORT		 "2/651IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 170019.5 311035.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 651st Infantry Regiment"
                            .SHORT		 "3/651IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 170019.5 312793.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 651st Infantry Regiment"
                            .SHORT		 "4/651IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 167480.5 311035.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "131st Infantry Division"
            .SHORT		 "131 ID"
            .OFFICER		 "Major General Clifford Brennick"
            .UNIT		 "Division_USA"
            .POS		 ( 170996.1 245019.5 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "652nd Infantry Regiment"
                    .SHORT		 "652 IR"
                    .OFFICER		 "Colonel Merrill Quillen"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 172363.3 253808.6 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 652nd Infantry Regiment"
                            .SHORT		 "1/652IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 252246.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 652nd Infantry Regiment"
                            .SHORT		 "2/652IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 254003.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Tank Destroyer Battalion, 652nd Infantry Regiment"
                            .SHORT		 "3/652IR"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 172558.6 253222.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 652nd Infantry Regiment"
                            .SHORT		 "4/652IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 171386.7 254003.9 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "653rd Infantry Regiment"
                    .SHORT		 "653 IR"
                    .OFFICER		 "Colonel Harold Marchbanks"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 173730.5 236035.2 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Infantry Battalion, 653rd Infantry Regiment"
                            .SHORT		 "1/653IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 234277.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Infantry Battalion, 653rd Infantry Regiment"
                            .SHORT		 "2/653IR"
                            .UNIT		 "Batallion_Infantry_USA"
                            .POS		 ( 175097.7 236035.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Engineer Battalion, 653rd Infantry Regiment"
                            .SHORT		 "3/653IR"
                            .UNIT		 "Batallion_Engineer_USA"
                            .POS		 ( 175097.7 237793.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Artillery Battalion, 653rd Infantry Regiment"
                            .SHORT		 "4/653IR"
                            .UNIT		 "Batallion_Artillery_USA"
                            .POS		 ( 172363.3 236035.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "86th Rifle Division"
            .SHORT		 "86 RD"
            .OFFICER		 "Major General Alistair Fennimore"
            .UNIT		 "Division_GB"
            .POS		 ( 170214.8 157128.9 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Holdenshire Regiment"
                    .SHORT		 "HR"
                    .OFFICER		 "Brigadier Edmund Harcourt-Vale"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 171191.4 168847.7 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "1 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 167285.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Holdenshire Regiment"
                            .SHORT		 "2 HR"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 169043.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Holdenshire Regiment"
                            .SHORT		 "3 HR"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 171386.7 169433.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Holdenshire Regiment"
                            .SHORT		 "4 HR"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 164355.5 171972.7 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Westerleigh Yeomanry"
                    .SHORT		 "WY"
                    .OFFICER		 "Brigadier Desmond Carrow"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 168847.7 151074.2 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Westerleigh Yeomanry"
                            .SHORT		 "1 WY"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 170019.5 149316.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Westerleigh Yeomanry"
                            .SHORT		 "2 WY"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 170019.5 151074.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Westerleigh Yeomanry"
                            .SHORT		 "3 WY"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 170019.5 152636.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Westerleigh Yeomanry"
                            .SHORT		 "4 WY"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 166894.5 151074.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "87th Rifle Division"
            .SHORT		 "87 RD"
            .OFFICER		 "Major General Desmond Mabbott"
            .UNIT		 "Division_GB"
            .POS		 ( 164160.2 80761.7 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Marsden Borderers"
                    .SHORT		 "MB"
                    .OFFICER		 "Brigadier Giles Gatesby"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 163769.5 88964.8 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Marsden Borderers"
                            .SHORT		 "1 MB"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 87207.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Rifle Battalion, Marsden Borderers"
                            .SHORT		 "2 MB"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 88964.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Anti-Tank Battery, Marsden Borderers"
                            .SHORT		 "3 MB"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 164941.4 90722.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Marsden Borderers"
                            .SHORT		 "4 MB"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 163378.9 89941.4 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Kelvering Guards"
                    .SHORT		 "KG"
                    .OFFICER		 "Brigadier Hugh Mabbott"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 163769.5 70996.1 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 DEFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Rifle Battalion, Kelvering Guards"
                            .SHORT		 "1 KG"
                            .UNIT		 "Batallion_Infantry_GB"
                            .POS		 ( 164941.4 69238.3 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Kelvering Guards"
                            .SHORT		 "2 KG"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 164941.4 70996.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Field Company, Kelvering Guards"
                            .SHORT		 "3 KG"
                            .UNIT		 "Batallion_Engineer_GB"
                            .POS		 ( 164941.4 72753.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Field Regiment Battery, Kelvering Guards"
                            .SHORT		 "4 KG"
                            .UNIT		 "Batallion_Artillery_GB"
                            .POS		 ( 162402.3 70996.1 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Tiefenkamm"
            .SHORT		 "PzD Tief"
            .OFFICER		 "Generalmajor Reinhold Ravensfeld"
            .UNIT		 "Division_GER"
            .POS		 ( 230761.7 331152.3 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Ysembrecht"
                    .SHORT		 "PzR Ysem"
                    .OFFICER		 "Oberst Eberhard Kalbrecht"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 229199.2 338964.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Ysembrecht"
                            .SHORT		 "I/PzRYsem"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 340722.7 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 185000.0 330000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Ysembrecht"
                            .SHORT		 "II/PzRYsem"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 228027.3 338964.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Ysembrecht"
                            .SHORT		 "III/PzRYsem"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 337207.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Ysembrecht"
                            .SHORT		 "IV/PzRYsem"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 230566.4 338964.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Brunnhalde"
                    .SHORT		 "PzR Brun"
                    .OFFICER		 "Oberst Dietmar Kalbrecht"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 229199.2 320996.1 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Brunnhalde"
                            .SHORT		 "I/PzRBrun"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 323535.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Brunnhalde"
                            .SHORT		 "II/PzRBrun"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 228027.3 321777.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Brunnhalde"
                            .SHORT		 "III/PzRBrun"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 228027.3 320214.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Brunnhalde"
                            .SHORT		 "IV/PzRBrun"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 228027.3 318457.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Hallenbrecht"
            .SHORT		 "GD Hall"
            .OFFICER		 "Generalmajor Volkmar Haberlein"
            .UNIT		 "Division_GER"
            .POS		 ( 236035.2 249902.3 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Kaltenmarch"
                    .SHORT		 "GR Kalt"
                    .OFFICER		 "Oberst Konrad Wendhausen"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233496.1 259082.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Kaltenmarch"
                            .SHORT		 "I/GRKalt"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 260644.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Kaltenmarch"
                            .SHORT		 "II/GRKalt"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 259082.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Kaltenmarch"
                            .SHORT		 "III/GRKalt"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 231933.6 257324.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Kaltenmarch"
                            .SHORT		 "IV/GRKalt"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 234668.0 259082.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Jarmoutier"
                    .SHORT		 "GR Jarm"
                    .OFFICER		 "Oberst Siegbert Moosberger"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 233105.5 241503.9 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Jarmoutier"
                            .SHORT		 "I/GRJarm"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 231933.6 242675.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Jarmoutier"
                            .SHORT		 "II/GRJarm"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 231933.6 240918.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Jarmoutier"
                            .SHORT		 "III/GRJarm"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 233496.1 241113.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Jarmoutier"
                            .SHORT		 "IV/GRJarm"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 235253.9 241503.9 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Grenadier Division Zellmarten"
            .SHORT		 "GD Zell"
            .OFFICER		 "Generalmajor Lothar Ravensfeld"
            .UNIT		 "Division_GER"
            .POS		 ( 230761.7 171777.3 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Quievrelle"
                    .SHORT		 "GR Quie"
                    .OFFICER		 "Oberst Wendelin Wendhausen"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 226269.5 179003.9 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Quievrelle"
                            .SHORT		 "I/GRQuie"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 225097.7 180761.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Quievrelle"
                            .SHORT		 "II/GRQuie"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 225097.7 179003.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Quievrelle"
                            .SHORT		 "III/GRQuie"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 225097.7 177246.1 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Quievrelle"
                            .SHORT		 "IV/GRQuie"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 227636.7 179003.9 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Birkenhalde"
                    .SHORT		 "GR Birk"
                    .OFFICER		 "Oberst Siegbert Lindhorst"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 225878.9 161035.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Birkenhalde"
                            .SHORT		 "I/GRBirk"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 225097.7 162793.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Birkenhalde"
                            .SHORT		 "II/GRBirk"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 225097.7 161035.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Birkenhalde"
                            .SHORT		 "III/GRBirk"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 225097.7 159277.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Birkenhalde"
                            .SHORT		 "IV/GRBirk"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 223925.8 157714.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Ysembrecht"
            .SHORT		 "PzD Ysem"
            .OFFICER		 "Generalmajor Hartwig Holzinger"
            .UNIT		 "Division_GER"
            .POS		 ( 229003.9 89941.4 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Felsenried"
                    .SHORT		 "PzR Fels"
                    .OFFICER		 "Oberst Ottmar Quast"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 226269.5 98925.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Felsenried"
                            .SHORT		 "I/PzRFels"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 225097.7 100683.6 )
                            .ANGLE		 180.000000
                            .COMMANDS
                            (
                                MOVE
                                ( 185000.0 90000.0 )
                            )
                        }
                        {
                            .NAME		 "II Panzer Battalion Felsenried"
                            .SHORT		 "II/PzRFels"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 225097.7 98925.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Felsenried"
                            .SHORT		 "III/PzRFels"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 225097.7 97363.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Felsenried"
                            .SHORT		 "IV/PzRFels"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 227636.7 98925.8 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Eschwald"
                    .SHORT		 "PzR Esch"
                    .OFFICER		 "Oberst Volkmar Kalbrecht"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 227832.0 83886.7 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Eschwald"
                            .SHORT		 "I/PzREsch"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 225878.9 84668.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Eschwald"
                            .SHORT		 "II/PzREsch"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 227441.4 84277.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Eschwald"
                            .SHORT		 "III/PzREsch"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 222363.3 78222.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Eschwald"
                            .SHORT		 "IV/PzREsch"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 222949.2 76269.5 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
        {
            .NAME		 "Panzer Division Brunnhalde"
            .SHORT		 "PzD Brun"
            .OFFICER		 "Generalmajor Wendelin Holzinger"
            .UNIT		 "Division_GER"
            .POS		 ( 323925.8 210058.6 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Panzer Regiment Durnholt"
                    .SHORT		 "PzR Durn"
                    .OFFICER		 "Oberst Wendelin Haberlein"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 321191.4 219043.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzer Battalion Durnholt"
                            .SHORT		 "I/PzRDurn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 319238.3 219628.9 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzer Battalion Durnholt"
                            .SHORT		 "II/PzRDurn"
                            .UNIT		 "Batallion_Tank_GER"
                            .POS		 ( 320019.5 219043.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzergrenadier Battalion Durnholt"
                            .SHORT		 "III/PzRDurn"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 320019.5 217285.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Self-Propelled Artillery Battalion Durnholt"
                            .SHORT		 "IV/PzRDurn"
                            .UNIT		 "Batallion_MotoArtillery_GER"
                            .POS		 ( 322558.6 219043.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Panzer Regiment Hohenbruck"
                    .SHORT		 "PzR Hohe"
                    .OFFICER		 "Oberst Konrad Talheim"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 321191.4 201074.2 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Panzergrenadier Battalion Hohenbruck"
                            .SHORT		 "I/PzRHohe"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 320019.5 203613.3 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Panzergrenadier Battalion Hohenbruck"
                            .SHORT		 "II/PzRHohe"
                            .UNIT		 "Batallion_MotoInfantry_GER"
                            .POS		 ( 320019.5 201855.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Reconnaissance Battalion Hohenbruck"
                            .SHORT		 "III/PzRHohe"
                            .UNIT		 "Batallion_LightTank_GER"
                            .POS		 ( 320019.5 200097.7 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Panzerjaeger Battalion Hohenbruck"
                            .SHORT		 "IV/PzRHohe"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 320019.5 198535.2 )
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
            .REINFORCEMENT_TIME		 "1944/12/20 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "26th Armored Division"
            .SHORT		 "26 AD"
            .OFFICER		 "Major General Russell Marchbanks"
            .UNIT		 "Division_USA"
            .POS		 ( 55957.0 250097.7 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Combat Command A, 26 AD"
                    .SHORT		 "CCA"
                    .OFFICER		 "Colonel Milton Brennick"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 58886.7 259082.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command A, 26 AD"
                            .SHORT		 "1/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60058.6 257324.2 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Tank Battalion, Combat Command A, 26 AD"
                            .SHORT		 "2/CCA"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60058.6 259082.0 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Armored Infantry Battalion, Combat Command A, 26 AD"
                            .SHORT		 "3/CCA"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 60058.6 260644.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Armored Field Artillery Battalion, Combat Command A, 26 AD"
                            .SHORT		 "4/CCA"
                            .UNIT		 "Batallion_MotoArtillery_USA"
                            .POS		 ( 57324.2 259082.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Combat Command B, 26 AD"
                    .SHORT		 "CCB"
                    .OFFICER		 "Colonel Milton Oakley"
                    .UNIT		 "Regiment_USA"
                    .POS		 ( 58886.7 240918.0 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Tank Battalion, Combat Command B, 26 AD"
                            .SHORT		 "1/CCB"
                            .UNIT		 "Batallion_Tank_USA"
                            .POS		 ( 60058.6 238378.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armored Infantry Battalion, Combat Command B, 26 AD"
                            .SHORT		 "2/CCB"
                            .UNIT		 "Batallion_MotoInfantry_USA"
                            .POS		 ( 60058.6 240136.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Cavalry Reconnaissance Squadron, Combat Command B, 26 AD"
                            .SHORT		 "3/CCB"
                            .UNIT		 "Batallion_LightTank_USA"
                            .POS		 ( 60058.6 241894.5 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Tank Destroyer Battalion, Combat Command B, 26 AD"
                            .SHORT		 "4/CCB"
                            .UNIT		 "Batallion_Support_USA"
                            .POS		 ( 60058.6 243457.0 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .REINFORCEMENT_TIME		 "1944/12/26 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "88th Armoured Division"
            .SHORT		 "88 AD"
            .OFFICER		 "Major General Hugh Fennimore"
            .UNIT		 "Division_GB"
            .POS		 ( 55957.0 120019.5 )
            .ANGLE		 0.000000
            .CHILDS
            (
                {
                    .NAME		 "Thornbury Rangers"
                    .SHORT		 "TR"
                    .OFFICER		 "Brigadier Edmund Dunstable"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 58886.7 129003.9 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Armoured Squadron, Thornbury Rangers"
                            .SHORT		 "1 TR"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60253.9 127050.8 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Armoured Squadron, Thornbury Rangers"
                            .SHORT		 "2 TR"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60058.6 129003.9 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Motor Battalion, Thornbury Rangers"
                            .SHORT		 "3 TR"
                            .UNIT		 "Batallion_MotoInfantry_GB"
                            .POS		 ( 60058.6 130761.7 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Self-Propelled Battery, Thornbury Rangers"
                            .SHORT		 "4 TR"
                            .UNIT		 "Batallion_MotoArtillery_GB"
                            .POS		 ( 57910.2 129394.5 )
                            .ANGLE		 0.000000
                        }
                    )
                }
                {
                    .NAME		 "Dunmere Highlanders"
                    .SHORT		 "DH"
                    .OFFICER		 "Brigadier Rupert Ashcroft-Lowe"
                    .UNIT		 "Regiment_GB"
                    .POS		 ( 58886.7 111035.2 )
                    .ANGLE		 0.000000
                    .DEPLOYMENT		 VANGUARD
                    .CHILDS
                    (
                        {
                            .NAME		 "1st Armoured Squadron, Dunmere Highlanders"
                            .SHORT		 "1 DH"
                            .UNIT		 "Batallion_Tank_GB"
                            .POS		 ( 60058.6 108496.1 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "2nd Motor Battalion, Dunmere Highlanders"
                            .SHORT		 "2 DH"
                            .UNIT		 "Batallion_MotoInfantry_GB"
                            .POS		 ( 60058.6 110058.6 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "3rd Reconnaissance Squadron, Dunmere Highlanders"
                            .SHORT		 "3 DH"
                            .UNIT		 "Batallion_LightTank_GB"
                            .POS		 ( 60058.6 111816.4 )
                            .ANGLE		 0.000000
                        }
                        {
                            .NAME		 "4th Anti-Tank Battery, Dunmere Highlanders"
                            .SHORT		 "4 DH"
                            .UNIT		 "Batallion_Support_GB"
                            .POS		 ( 60058.6 113574.2 )
                            .ANGLE		 0.000000
                        }
                    )
                }
            )
        }
        {
            .REINFORCEMENT_TIME		 "1944/12/23 - 08:00"
            .REINFORCEMENT_TEXT		 "New reinforcements!"
            .NAME		 "Grenadier Division Kaltenmarch"
            .SHORT		 "GD Kalt"
            .OFFICER		 "Generalmajor Baldur Grausbeck"
            .UNIT		 "Division_GER"
            .POS		 ( 344043.0 300097.7 )
            .ANGLE		 180.000000
            .CHILDS
            (
                {
                    .NAME		 "Grenadier Regiment Graufelden"
                    .SHORT		 "GR Grau"
                    .OFFICER		 "Oberst Ottmar Lindhorst"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 341113.3 309082.0 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Graufelden"
                            .SHORT		 "I/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 339941.4 310644.5 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Grenadier Battalion Graufelden"
                            .SHORT		 "II/GRGrau"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 339941.4 309082.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Graufelden"
                            .SHORT		 "III/GRGrau"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 339941.4 307324.2 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Graufelden"
                            .SHORT		 "IV/GRGrau"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 342675.8 309082.0 )
                            .ANGLE		 180.000000
                        }
                    )
                }
                {
                    .NAME		 "Grenadier Regiment Rothmarsch"
                    .SHORT		 "GR Roth"
                    .OFFICER		 "Oberst Konrad Eisenhardt"
                    .UNIT		 "Regiment_GER"
                    .POS		 ( 341699.2 292089.8 )
                    .ANGLE		 180.000000
                    .DEPLOYMENT		 OFFENSE
                    .CHILDS
                    (
                        {
                            .NAME		 "I Grenadier Battalion Rothmarsch"
                            .SHORT		 "I/GRRoth"
                            .UNIT		 "Batallion_Infantry_GER"
                            .POS		 ( 339941.4 292675.8 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "II Pioneer Battalion Rothmarsch"
                            .SHORT		 "II/GRRoth"
                            .UNIT		 "Batallion_Engineer_GER"
                            .POS		 ( 339941.4 290918.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "III Panzerjaeger Battalion Rothmarsch"
                            .SHORT		 "III/GRRoth"
                            .UNIT		 "Batallion_Support_GER"
                            .POS		 ( 346777.4 284082.0 )
                            .ANGLE		 180.000000
                        }
                        {
                            .NAME		 "IV Artillery Battalion Rothmarsch"
                            .SHORT		 "IV/GRRoth"
                            .UNIT		 "Batallion_Artillery_GER"
                            .POS		 ( 346972.7 284863.3 )
                            .ANGLE		 180.000000
                        }
                    )
                }
            )
        }
    )
}
